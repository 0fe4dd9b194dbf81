// FreeFormReader: read statements in free form on standard input.
#pragma once

namespace console {

class FreeFormReader {
  public:
    // Called once at start-up: whether standard input is a character device.
    void reset(bool consoleInput);

    void beginFreeFormRead();
    void readRealItem(float& item);
    void endFreeFormRead();

  private:
    bool consoleInput_ = false;
};

// The one reader of standard input.
extern FreeFormReader freeFormReader;

} // namespace console
