// Composite formats of localised strings: placeholders, alignment, number formats,
// escaped braces, and the errors for missing arguments and stray braces.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextFormat.h"

using namespace engine;

namespace {

struct FormatCase {
  const char* format;
  std::string expected;
};

TEST(TextFormatTest, PlaceholdersAlignmentAndNumbers) {
  // Each row is formatted with the same five arguments: 7, 2.5, -3, 0.125 and a five-letter
  // Cyrillic word. That word takes ten bytes in UTF-8, yet width 6 adds just one space, so
  // alignment counts characters and not bytes.
  const FormatCase cases[] = {
      {"{0}", "7"},
      {"{0} of {1}", "7 of 2.5"},
      {"{1}{0}", "2.57"},
      {"{0:00}", "07"},
      {"{2:00}", "-03"},
      {"{1:00}", "03"},  // 2.5 rounds half away from zero
      {"{1:0.00}", "2.50"},
      {"{3:0.0}", "0.1"},
      {"{0:D3}", "007"},
      {"{1:F1}", "2.5"},
      {"{3:F2}", "0.13"},
      {"[{0,4}]", "[   7]"},
      {"[{0,-4}]", "[7   ]"},
      {"[{4,6}]", "[ Гонка]"},
      {"{{0}} {0}", "{0} 7"},
      {"}}{{", "}{"},
      {"{0 }", "7"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Format(c.format, 7, 2.5, -3, 0.125, "Гонка"), c.expected) << c.format;
  }
  EXPECT_EQ(Format("{0:00}:{1:00}:{2:00}", 1, 5, 7), "01:05:07");
  EXPECT_EQ(Format("{0}", std::string("text")), "text");
}

TEST(TextFormatTest, FaultsAreErrorsNamingTheFormat) {
  // The only argument is the double 1.5, so {1} has nothing to show, and D2 is refused although D3
  // accepts the integer 7 above.
  const char* bad[] = {"{1}", "{0", "0}", "{x}", "{0:zz}", "{0,q}", "{}", "{0:D2}"};
  for (const char* format : bad) {
    try {
      Format(format, 1.5);
      ADD_FAILURE() << "no error for " << format;
    } catch (const FormatError& e) {
      // The message has to quote the format text, so a bad localised string can be found from the
      // error.
      EXPECT_NE(std::string(e.what()).find(format), std::string::npos) << e.what();
    }
  }
}

}  // namespace
