/*
 * Checks the fault guards put around callbacks. A throw inside the wrapped function is caught,
 * logged once to standard error as "tovrak: panic in", the callback's name and the message, and
 * answered with a fixed fallback. A normal return passes its value through and logs nothing.
 */
#include "tovrak/pkg/plugin/guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "testutil.h"

namespace tovrak::plugin {
namespace {

using testing::StderrCapture;

TEST(GuardTest, FaultInResultCallbackAnswersOneAndLogsOnce) {
  StderrCapture capture;
  // recoverPanicResult answers 1 on a fault.
  int32_t r = recoverPanicResult("GoSomething", []() -> int32_t { throw std::runtime_error("boom"); });
  std::string log = capture.Take();
  EXPECT_EQ(r, 1);
  EXPECT_EQ(log.rfind("tovrak: panic in GoSomething: boom\n", 0), 0u) << log;
  EXPECT_EQ(testing::countOf(log, "tovrak: panic in "), 1u);
  EXPECT_EQ(log.back(), '\n');
  // A trace follows the panic line, so the log is longer than the message plus one blank line.
  EXPECT_GT(log.size(), std::string("tovrak: panic in GoSomething: boom\n\n").size());  // a trace follows
}

TEST(GuardTest, FaultInOtherCallbacksAnswersTheZeroValue) {
  StderrCapture capture;
  EXPECT_EQ(recoverPanic("GoCount", int32_t(0), []() -> int32_t { throw std::out_of_range("index"); }), 0);
  // A thrown value that is neither an exception nor text, such as the int 7, is logged as "unknown
  // exception".
  EXPECT_EQ(recoverPanic("GoValue", 0.0, []() -> double { throw 7; }), 0.0);
  int done = 0;
  recoverPanic("GoNothing", [&] {
    done = 1;
    // The void form stops at the throw, so done stays 1 and the line after it never runs.
    std::vector<int>().at(3);
    done = 2;
  });
  EXPECT_EQ(done, 1);
  std::string log = capture.Take();
  EXPECT_NE(log.find("tovrak: panic in GoCount: index\n"), std::string::npos);
  EXPECT_NE(log.find("tovrak: panic in GoValue: unknown exception\n"), std::string::npos);
  EXPECT_NE(log.find("tovrak: panic in GoNothing: "), std::string::npos);
}

TEST(GuardTest, ThrownErrorsAndTextsPrintTheirMessage) {
  StderrCapture capture;
  recoverPanic("GoA", [] { throw base::Error::New("Flanger: register class 1: duplicate"); });
  recoverPanic("GoB", [] { throw "plain text"; });
  std::string log = capture.Take();
  EXPECT_NE(log.find("tovrak: panic in GoA: Flanger: register class 1: duplicate\n"), std::string::npos);
  EXPECT_NE(log.find("tovrak: panic in GoB: plain text\n"), std::string::npos);
}

TEST(GuardTest, NormalReturnWritesNothing) {
  StderrCapture capture;
  EXPECT_EQ(recoverPanicResult("GoFine", [] { return 0; }), 0);
  EXPECT_EQ(recoverPanic("GoFine", int32_t(0), [] { return 5; }), 5);
  EXPECT_EQ(capture.Take(), "");
}

}  // namespace
}  // namespace tovrak::plugin
