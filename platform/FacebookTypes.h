// What goes to and comes from the Facebook service: a share record and a user record.
#pragma once

#include <string>  // links, texts, paths

namespace host {

enum class FacebookShareType { Link = 1, Photo = 2 };

struct FacebookShareInfo {
  FacebookShareType type = FacebookShareType::Link;
  std::string link;
  std::string title;
  std::string text;
  // A web address for a link share, a local file for a photo share.
  std::string image;
};

struct FacebookUserInfo {
  std::string userId;
  std::string name;
};

}  // namespace host
