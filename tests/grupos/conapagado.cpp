// A suite of which one case is disabled: listed, but never run, so a
// grouped entry that names it must fail.
#include <gtest/gtest.h>

TEST(Entrada, Pasa) {}

TEST(Entrada, DISABLED_Apagado) {}
