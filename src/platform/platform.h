#pragma once
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace temperix {

// What the PC gave the program, as one bundle of narrow interfaces.
struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  Files& files;
  Printer& printer;
};

}  // namespace temperix
