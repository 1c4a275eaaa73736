/*
 * Checks that file lookups stay inside the content root: an absolute path, an empty one or one
 * whose ".." steps climb out resolves to nothing, and reading such a path gives no text.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>  // test framework

using eng::FileUtils;

TEST(FileUtils, RefusesPathsLeavingTheContentRoot) {
  FileUtils* files = FileUtils::getInstance();
  files->setContentRoot(BRIMVALE_SOURCE_DIR "/Resources");
  struct Case { const char* path; bool allowed; };
  for (Case c : {Case{"datatable/loc.json", true}, Case{"/etc/passwd", false},
                 Case{"../CMakeLists.txt", false}, Case{"map/../../x", false}, Case{"", false}}) {
    EXPECT_EQ(!files->fullPathForFilename(c.path).empty(), c.allowed) << c.path;
  }
  EXPECT_EQ(files->getStringFromFile("../CMakeLists.txt"), "");
}
