#include "record_writer.h"
#include "fake_platform.h"
#include <gtest/gtest.h>
TEST(Placeholder, Builds) { SUCCEED(); }
