// cli_input_test.cpp: input forms (DER, PEM, base64, standard input) and
// input errors, through the program.
#include <gtest/gtest.h>

#include <string>

#include "tool_runner.h"

using namespace adestool_test;

namespace {

// The dump of the DER fixture, the reference for the other forms.
std::string DerDump(const std::string& relative) {
  RunResult r = RunTool({"dump", DataPath(relative)});
  EXPECT_EQ(0, r.status) << r.err;
  return r.out;
}

TEST(DumpInput, PemAndBase64GiveTheDumpOfTheDer) {
  const std::string der = ReadFile(DataPath("pki/root-ca.der"));
  const std::string expected = DerDump("pki/root-ca.der");
  TempDir dir;
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"PEM fixture", ReadFile(DataPath("pki/root-ca.pem"))},
      {"PEM with explanatory text, CRLF and a byte-order mark",
       "\xEF\xBB\xBFSubject: Korvex Test Root CA \xE2\x80\x94 root\r\n"
       "-----BEGIN CERTIFICATE-----\r\n" +
           Base64(der, true) + "-----END CERTIFICATE-----\r\n"},
      {"base64 in lines", Base64(der, true)},
      {"base64 on one line", Base64(der, false)},
      {"base64 with blanks anywhere",
       "  " + Base64(der.substr(0, 3), false) + " \t\n" + Base64(der.substr(3), false) + "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = RunTool({"dump", dir.Write("in", c.text)});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(expected, r.out);
  }
}

TEST(DumpInput, StandardInputInEveryForm) {
  const std::string der = ReadFile(DataPath("pki/root-ca.der"));
  const std::string expected = DerDump("pki/root-ca.der");
  for (const std::string& text : {der, Base64(der, true), ReadFile(DataPath("pki/root-ca.pem"))}) {
    RunResult r = RunTool({"dump", "-"}, text);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(expected, r.out);
  }
  RunResult r = RunTool({"dump", "-"}, "");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("adestool: <stdin>: empty input\n", r.err);
}

TEST(DumpInput, EveryPemBlockInTurn) {
  RunResult r = RunTool({"dump", DataPath("pki/ca-chain.pem")});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string intermediate = DerDump("pki/intermediate-ca.der");
  const std::string root = DerDump("pki/root-ca.der");
  EXPECT_EQ("# PEM block 1: CERTIFICATE\n" + intermediate + "# PEM block 2: CERTIFICATE\n" + root,
            r.out);
}

TEST(DumpInput, MalformedPemBlockIsNamedInTheMessage) {
  TempDir dir;
  const std::string good = "-----BEGIN A-----\nMAMCAQU=\n-----END A-----\n";
  std::string path = dir.Write("two.pem", good + "-----BEGIN B-----\nMAMCAQ==\n-----END B-----\n");
  RunResult r = RunTool({"dump", path});
  EXPECT_EQ(2, r.status);
  EXPECT_EQ(
      "# PEM block 1: A\n"
      "   0+2  SEQUENCE (3)\n"
      "   2+2    INTEGER (1): 5\n"
      "# PEM block 2: B\n"
      "   0+2  SEQUENCE (3) <truncated: 2 of 3 bytes>\n"
      "   2+2    INTEGER (1) <truncated: 0 of 1 byte>\n",
      r.out);
  EXPECT_EQ("adestool: " + path +
                ": PEM block 2 (B): offset 0: SEQUENCE truncated: 2 of 3 content bytes present\n",
            r.err);
}

TEST(DumpInput, InputErrorsHaveExactMessages) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string contents;  // written to "in"; unused when path is set
    std::string path;      // a path to use instead of "in"
    std::string message;   // after "adestool: PATH: "
  } cases[] = {
      {"missing file", "", dir.path() + "/missing.der", "cannot open: No such file or directory"},
      {"a directory", "", dir.path(), "cannot read: Is a directory"},
      {"empty file", "", "", "empty input"},
      {"whitespace only", " \n\t\r\n", "", "empty input (only whitespace)"},
      {"garbage text", "hello world!\n", "",
       "not DER, PEM or base64: invalid base64 character '!' at line 1, column 12"},
      {"garbage on a later line", "MAMC\nAQU*\n", "",
       "not DER, PEM or base64: invalid base64 character '*' at line 2, column 4"},
      {"base64 cut short", "hello world\n", "",
       "not DER, PEM or base64: base64 data ends inside a 4-character group"},
      {"base64 padding bits", "MAMCAQV=", "",
       "not DER, PEM or base64: non-zero padding bits in base64 data at line 1, column 7"},
      {"base64 data after padding", "MA==MAMC", "",
       "not DER, PEM or base64: base64 data after the '=' padding at line 1, column 5"},
      {"PEM without END", "-----BEGIN CERTIFICATE-----\nMAMCAQU=\n", "",
       "PEM block 1 (CERTIFICATE): no END line"},
      {"PEM with another END label", "-----BEGIN A-----\nMAMCAQU=\n-----END B-----\n", "",
       "PEM block 1 (A), line 3: END line does not match the BEGIN line"},
      {"PEM with bad base64", "x\n-----BEGIN A-----\nMAMC\n  AQ#=\n-----END A-----\n", "",
       "PEM block 1 (A), line 4, column 5: invalid base64 character '#'"},
      {"encrypted PEM",
       "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n\nMAMCAQU=\n"
       "-----END RSA PRIVATE KEY-----\n",
       "",
       "PEM block 1 (RSA PRIVATE KEY), line 2: header lines are not supported (encrypted PEM?)"},
      {"empty PEM block", "-----BEGIN A-----\n-----END A-----\n", "", "PEM block 1 (A): no data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = c.path.empty() ? dir.Write("in", c.contents) : c.path;
    RunResult r = RunTool({"dump", path});
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("adestool: " + path + ": " + c.message + "\n", r.err);
  }
}

TEST(DumpInput, TextThatIsNotUtf8IsDer) {
  // Latin-1 "caf\xE9" is not UTF-8, so it is read as DER: 'c' is
  // [APPLICATION 3] constructed, 'a' a length of 97.
  TempDir dir;
  std::string path = dir.Write("in", std::string("caf\xE9"));
  RunResult r = RunTool({"dump", path});
  EXPECT_EQ(2, r.status);
  EXPECT_EQ(
      "   0+2  [APPLICATION 3] (97) <truncated: 2 of 97 bytes>\n"
      "   2      <length field of 105 octets>\n",
      r.out);
  EXPECT_EQ("adestool: " + path +
                ": offset 0: [APPLICATION 3] truncated: 2 of 97 content bytes present\n",
            r.err);
}

}  // namespace
