/*
 * Gathers the build's compile definitions into one object, made on first use.
 */
#include "platform/ServiceSettings.h"

#include <climits>  // INT_MAX

static_assert(BRIMVALE_NAVER_CAFE_ID <= INT_MAX, "BRIMVALE_NAVER_CAFE_ID does not fit the SDK's int");

namespace host {

const ServiceSettings& serviceSettings() {
  // The values are positional and must follow the struct's field order; swapped strings would
  // still compile.
  static const ServiceSettings settings{
      BRIMVALE_ANALYTICS_TRACKING_ID, BRIMVALE_FACEBOOK_APP_ID, BRIMVALE_NAVER_CLIENT_ID,
      BRIMVALE_NAVER_CLIENT_SECRET,   BRIMVALE_NAVER_CAFE_ID,   BRIMVALE_SHARE_STORE_LINK,
      BRIMVALE_SHARE_IMAGE_LINK,
  };
  return settings;
}

}  // namespace host
