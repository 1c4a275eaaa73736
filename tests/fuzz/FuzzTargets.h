// The readers of outside input, each as one entry that takes any bytes. The suite runs them over
// a fixed corpus and fixed-seed mutations; tools/fuzz builds each as a libFuzzer program.
#pragma once

#include <cstddef>  // sizes
#include <cstdint>  // bytes

namespace fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

int Map(const uint8_t* data, size_t size);         // a TMX map with its tilesets
int Skeleton(const uint8_t* data, size_t size);    // skeleton JSON against a shipped atlas
int Atlas(const uint8_t* data, size_t size);       // a skeleton's text atlas
int Table(const uint8_t* data, size_t size);       // a data table and the lookups over it
int PlayGames(const uint8_t* data, size_t size);   // the Play Games records file
int Script(const uint8_t* data, size_t size);      // an input script
int Save(const uint8_t* data, size_t size);        // a save database of random rows and blobs

}  // namespace fuzz
