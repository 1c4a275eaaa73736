/*
 * Gathers the names that C++ code spells out as string literals: the arguments of a few known
 * calls and the paths under the content folders. ScanSources walks the folders, blanks the
 * comments of each file without moving any offset, and runs the regex collectors over the result,
 * so a line number counted in the blanked text fits the real file. Matching is purely textual, and
 * literals joined to other text with + are left out.
 */
#include "ContentSourceScan.h"

#include <algorithm>   // sorting the files, counting lines
#include <cctype>      // spaces around a literal
#include <filesystem>  // walking the source folders
#include <regex>       // the call patterns
#include <string>      // code text

#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Blanks [from, to) except newlines, so line numbers stay right.
void Blank(std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to && i < text.size(); ++i) {
    if (text[i] != '\n') text[i] = ' ';
  }
}

// Index just past the literal that opens at `open` (a quote character), honouring escapes.
size_t LiteralEnd(const std::string& code, size_t open) {
  char quote = code[open];
  size_t i = open + 1;
  while (i < code.size() && code[i] != quote && code[i] != '\n') i += code[i] == '\\' ? 2 : 1;
  // An escape at the very end steps i past the text, hence the clamp. A literal left open ends
  // just after its line's newline.
  return std::min(code.size(), i + 1);
}

int LineOf(const std::string& code, size_t offset) {
  return 1 + static_cast<int>(std::count(code.begin(), code.begin() + offset, '\n'));
}

std::string Unescape(const std::string& literal) {
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    // The character after a backslash is copied without being looked at, so an escaped backslash
    // gives one backslash and does not start another escape.
    if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
    out += literal[i];
  }
  return out;
}

// Walks from `from` in direction step (1 or -1) over spaces and newlines alike; '\0' means the
// text ended first. The signed index lets a backward walk run below 0 and stop.
char NeighbourOutside(const std::string& code, size_t from, int step) {
  for (long i = static_cast<long>(from); i >= 0 && i < static_cast<long>(code.size()); i += step) {
    if (!isspace(static_cast<unsigned char>(code[i]))) return code[i];
  }
  return '\0';
}

const std::string kLiteral = R"re("((?:[^"\\\n]|\\.)*)")re";

// A literal that is a whole argument, not the start of a concatenation.
void CollectCalls(const std::string& code, const std::string& where, const std::string& calls,
                  std::vector<SourceMention>& out) {
  // Group 1 must stay the literal's text, so the call names sit in a non-capturing group, which
  // also lets `calls` hold alternatives split by "|". The closing [),] refuses GetLocText("a" +
  // x).
  std::regex pattern("\\b(?:" + calls + ")\\s*\\(\\s*" + kLiteral + "\\s*[),]");
  for (std::sregex_iterator it(code.begin(), code.end(), pattern), end; it != end; ++it) {
    out.push_back({Unescape((*it)[1].str()), where + ":" + std::to_string(LineOf(code, it->position()))});
  }
}

bool HasExtension(const std::string& path) {
  // Searching from the last slash keeps a dot in a folder name from counting: "ui/v1.2/icon" has
  // no extension.
  size_t slash = path.rfind('/');
  return path.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
}

// Skeleton stems: "chars/x/y" or "effect/x/y" with both parts named.
bool IsSkeletonStem(const std::string& path) {
  static const std::regex stem(R"((chars|effect)/[^/]+/[^/]+)");
  return std::regex_match(path, stem);
}

void CollectPaths(const std::string& code, const std::string& where, SourceNames& names) {
  static const std::regex path("\"((?:ui|sound|music|map|effect|chars|sprite|fonts)/[^\"\\\\\\n]*)\"");
  for (std::sregex_iterator it(code.begin(), code.end(), path), end; it != end; ++it) {
    std::string value = (*it)[1].str();
    // open is the index of the opening quote and close the one just past the closing quote, so the
    // neighbours are looked up from close onwards and from open - 1 backwards.
    size_t open = it->position(), close = open + it->length();
    // Part of a built name ("ui/icon/" + id + ".png"): the data decides, not this literal.
    if (value.back() == '/' || NeighbourOutside(code, close, 1) == '+' ||
        (open > 0 && NeighbourOutside(code, open - 1, -1) == '+')) {
      continue;
    }
    SourceMention mention{value, where + ":" + std::to_string(LineOf(code, open))};
    // Without an extension only a three-part chars/ or effect/ path is kept; something like
    // "ui/icon" is dropped.
    if (HasExtension(value)) {
      names.files.push_back(mention);
    } else if (IsSkeletonStem(value)) {
      names.skeletons.push_back(mention);
    }
  }
}

std::vector<fs::path> SourceFiles(const std::vector<std::string>& dirs) {
  std::vector<fs::path> files;
  for (const std::string& dir : dirs) {
    std::error_code error;
    // With the error_code forms a folder that cannot be read ends its own walk instead of
    // throwing, and the next folder follows.
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string BlankComments(const std::string& code) {
  std::string out = code;
  size_t i = 0;
  while (i < out.size()) {
    // Literals are stepped over before comments are looked for, so the "//" inside a quoted text
    // stays, while a quote inside a comment is blanked along with it.
    if (out[i] == '"' || out[i] == '\'') {
      i = LiteralEnd(out, i);
    } else if (out.compare(i, 2, "//") == 0) {
      size_t end = out.find('\n', i);
      end = end == std::string::npos ? out.size() : end;
      Blank(out, i, end);
      i = end;
    } else if (out.compare(i, 2, "/*") == 0) {
      size_t end = out.find("*/", i + 2);
      end = end == std::string::npos ? out.size() : end + 2;
      Blank(out, i, end);
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

SourceNames ScanSources(const std::vector<std::string>& dirs, const std::string& root) {
  SourceNames names;
  for (const fs::path& file : SourceFiles(dirs)) {
    std::string text;
    if (!eng::FileUtils::readFile(file.string(), text)) continue;
    std::string code = BlankComments(text);
    std::string where = fs::relative(file, root).generic_string();
    // A file outside root gets a relative path that begins with "..", so its own path is reported
    // instead.
    if (where.empty() || where.rfind("..", 0) == 0) where = file.generic_string();
    CollectCalls(code, where, "GetLocText", names.locKeys);
    CollectCalls(code, where, "PullCachedEffect", names.effects);
    CollectCalls(code, where, "GetChar|GetCharacterInfo|AddCharacter|RemoveCharacter", names.characterIds);
    CollectPaths(code, where, names);
  }
  return names;
}
