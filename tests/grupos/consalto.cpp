// A suite of which one case skips: a grouped entry that runs it must fail.
#include <gtest/gtest.h>

TEST(Entrada, Pasa) {}

TEST(Entrada, Salta)
{
    GTEST_SKIP() << "skipped on purpose";
}
