// Where generated files go: a root folder, files written only when their bytes change (so a
// rerun leaves time stamps alone), and a record of every path written in this run.
#pragma once

#include <set>     // paths written
#include <string>  // paths and bytes

namespace cg {

class Output {
 public:
  explicit Output(std::string root);
  const std::string& root() const { return root_; }
  // Content path relative to the root, e.g. "ui/ui_x.png". Logs and returns false on failure.
  bool write(const std::string& contentPath, const std::string& bytes);
  bool has(const std::string& contentPath) const { return written_.count(contentPath) > 0; }
  const std::set<std::string>& written() const { return written_; }
  std::string fullPath(const std::string& contentPath) const { return root_ + "/" + contentPath; }

 private:
  std::string root_;
  std::set<std::string> written_;
};

}  // namespace cg
