// What the game's code names by literal: loc keys, content files, effects, character ids.
// Read from the sources themselves, so the content checker never trusts a second list.
#pragma once

#include <string>  // names and places
#include <vector>  // the mentions

struct SourceMention {
  std::string value;  // the key, path, effect or id as written
  std::string where;  // "Classes/GameScene.cpp:120"
};

struct SourceNames {
  std::vector<SourceMention> locKeys;       // GetLocText("key")
  std::vector<SourceMention> files;         // "ui/x.png", "sound/x.mp3", "map/x.tmx", ...
  std::vector<SourceMention> skeletons;     // "chars/a/a", "effect/a/a" (.json + .atlas)
  std::vector<SourceMention> effects;       // PullCachedEffect("name")
  std::vector<SourceMention> characterIds;  // GetChar("id"), AddCharacter("id"), ...
};

// Scans every .cpp and .h below the given folders (sorted, so the result is stable).
// `root` is stripped from the reported file names.
SourceNames ScanSources(const std::vector<std::string>& dirs, const std::string& root);

// The code with comments blanked out (newlines kept) and every string literal intact.
std::string BlankComments(const std::string& code);
