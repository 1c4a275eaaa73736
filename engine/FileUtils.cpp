/*
 * Resolves content paths against a packaged root, and reads, writes and creates files and folders
 * on real paths. Content lookups pass one path check before the root is put in front, and content
 * reads then go through readFile with its size limit. Both roots live in one process-wide instance
 * and, unless empty, end with a slash, so paths are joined by plain concatenation.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>     // bounded whole-file reads
#include <sys/stat.h>  // telling files from folders
#include <unistd.h>    // read, close

#include <cerrno>      // read errors
#include <cstdlib>     // getenv for the XDG data directory
#include <cstring>     // strerror
#include <filesystem>  // directories and path checks
#include <fstream>     // whole-file writes

#include "engine/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// An empty string stays empty, since a lone slash would mean the filesystem root.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// A variable that is set but empty counts as unset. With neither variable the path is relative,
// under "./.local/share/".
std::string defaultWritablePath() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return withSlash(xdg) + "brimvale/";
  const char* home = getenv("HOME");
  return withSlash(home && *home ? home : ".") + ".local/share/brimvale/";
}

// A content path may not be absolute nor climb out of the root.
bool isSafeContentPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  // Compared part by part, so "a/../b" is refused while a file named "a..b" passes.
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

FileUtils::FileUtils() { reset(); }

void FileUtils::reset() {
  contentRoot_ = "Resources/";
  writablePath_ = defaultWritablePath();
}

void FileUtils::setContentRoot(const std::string& dir) { contentRoot_ = withSlash(dir); }

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

std::string FileUtils::fullPathForFilename(const std::string& contentPath) const {
  if (!isSafeContentPath(contentPath)) {
    logError("content path refused (outside the content root): '%s'", contentPath.c_str());
    return "";
  }
  return contentRoot_ + contentPath;
}

bool FileUtils::isFileExist(const std::string& contentPath) const {
  if (!isSafeContentPath(contentPath)) return false;
  // With an error_code the check answers false on an error instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(contentRoot_ + contentPath, ec);
}

// A refused path, a failed read and an empty file all give "", so callers that must tell them
// apart need another check.
std::string FileUtils::getStringFromFile(const std::string& contentPath) const {
  std::string full = fullPathForFilename(contentPath);
  std::string out;
  if (!full.empty()) readFile(full, out);
  return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& contentPath) const {
  std::string text = getStringFromFile(contentPath);
  return std::vector<unsigned char>(text.begin(), text.end());
}

bool FileUtils::readFile(const std::string& path, std::string& out, size_t maxBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Asked of the open descriptor, so the answer is about the very file that is read below.
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    logError("%s: a folder, not a file; not read", path.c_str());
    close(fd);
    return false;
  }
  // Devices and pipes have no size, so the limit is checked while reading.
  std::string text;
  char chunk[65536];
  ssize_t got = 0;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    // Tested before appending, so text never grows past maxBytes; a file of exactly maxBytes is
    // accepted.
    if (text.size() + static_cast<size_t>(got) > maxBytes) {
      logError("%s: longer than %zu bytes; not read", path.c_str(), maxBytes);
      close(fd);
      return false;
    }
    text.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (got < 0) {
    logError("%s: cannot be read (%s)", path.c_str(), strerror(errno));
    return false;
  }
  // Assigned only after a complete read, so on failure the caller's string keeps its old contents.
  out = std::move(text);
  return true;
}

bool FileUtils::writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

bool FileUtils::createDirectories(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The folder itself is checked because create_directories also returns false when it already
  // existed.
  return fs::is_directory(dir, ec);
}

bool FileUtils::createPrivateDirectories(const std::string& dir) {
  if (!createDirectories(dir)) return false;
  struct stat info {};
  // Mode 0700 & 077 is 0, so there is nothing to take away; 0755 & 077 leaves 055 and goes on.
  if (stat(dir.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return true;
  const char* home = getenv("HOME");
  std::error_code ec;
  const bool isHome = home && *home && fs::equivalent(dir, home, ec);
  if ((info.st_mode & S_ISVTX) || info.st_uid != geteuid() || isHome) return true;
  // The mask only removes bits: 0755 becomes 0700, and 0500 stays 0500.
  chmod(dir.c_str(), info.st_mode & 0700);
  return true;
}

}  // namespace eng
