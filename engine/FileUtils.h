// Files: the packaged content root, the writable directory, and safe reads of content paths.
#pragma once

#include <cstddef>  // size limits
#include <string>   // paths and file contents
#include <vector>   // binary contents

namespace eng {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The packaged content root ("Resources/"); content paths are relative to it.
  void setContentRoot(const std::string& dir);
  const std::string& getContentRoot() const { return contentRoot_; }
  // Where saves and logs go; created on demand. Ends with '/'.
  void setWritablePath(const std::string& dir);
  const std::string& getWritablePath() const { return writablePath_; }
  // Both back to where a new process has them.
  void reset();

  // Absolute path of a content file, or "" when the path would leave the content root
  // (absolute, or through "..") — refused and logged. Existence is not checked.
  std::string fullPathForFilename(const std::string& contentPath) const;
  bool isFileExist(const std::string& contentPath) const;
  // "" (or empty) when the file is missing or refused.
  std::string getStringFromFile(const std::string& contentPath) const;
  std::vector<unsigned char> getDataFromFile(const std::string& contentPath) const;

  // Every read of a whole file stops here: no content file comes near it, and a device or a
  // runaway file must not take all memory.
  static constexpr size_t kMaxFileBytes = 64u << 20;
  // Whole-file helpers on real paths (not content paths). readFile refuses (logged) what is not
  // a readable file (a folder, say) and anything longer than maxBytes; it never throws.
  static bool readFile(const std::string& path, std::string& out, size_t maxBytes = kMaxFileBytes);
  static bool writeFile(const std::string& path, const std::string& data);
  static bool createDirectories(const std::string& dir);
  // As createDirectories, and the folder made the owner's alone. A folder that is shared by
  // nature (sticky like /tmp, someone else's, the home folder) is left as it is.
  static bool createPrivateDirectories(const std::string& dir);

 private:
  FileUtils();
  std::string contentRoot_;
  std::string writablePath_;
};

}  // namespace eng
