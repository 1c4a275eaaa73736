// demo-pictures: draws the engine demo scene's pictures (Resources/ui/demo/) again.
#include <cstdio>  // messages
#include <string>  // arguments
#include <vector>  // arguments

#include "ToolCommand.h"
#include "platform/DemoPictures.h"

namespace {

const ToolCommand command("demo-pictures", "demo-pictures DIR   draw the demo scene's pictures into DIR",
                          [](const std::vector<std::string>& args) {
                            // Exactly one argument is needed before args[0] may be read. The
                            // result tells the failures apart: 2 for wrong usage, 1 when
                            // writeDemoPictures reports failure, 0 when it succeeds.
                            if (args.size() != 1) {
                              fprintf(stderr, "usage: brimvale-tool demo-pictures DIR\n");
                              return 2;
                            }
                            return host::writeDemoPictures(args[0]) ? 0 : 1;
                          });

}  // namespace
