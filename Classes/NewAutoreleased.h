// The create() idiom of the battle objects: built, initialised and handed to the frame's pool;
// null when initialisation fails.
#pragma once

#include <new>  // nothrow allocation

template <typename T>
T* NewAutoreleased() {
  T* object = new (std::nothrow) T();
  if (object && object->init()) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}
