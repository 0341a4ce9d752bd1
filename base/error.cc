/*
 * Builds text errors and answers Is over their cause trees. New, WithCauses and Join wrap a
 * TextError in a shared node. Is compares node identity first, then the node's own Matches, then
 * recurses depth-first through every cause, so an error made by Join answers true for each non-nil
 * part it kept.
 */
#include "base/error.h"

namespace base {

namespace {

class TextError final : public ErrorNode {
 public:
  TextError(std::string msg, std::vector<Error> causes)
      : msg_(std::move(msg)), causes_(std::move(causes)) {}
  std::string Message() const override { return msg_; }
  std::vector<Error> Causes() const override { return causes_; }

 private:
  std::string msg_;
  std::vector<Error> causes_;
};

}  // namespace

std::vector<Error> ErrorNode::Causes() const { return {}; }

Error Error::New(std::string message) {
  return Error(std::make_shared<TextError>(std::move(message), std::vector<Error>{}));
}

Error Error::WithCauses(std::string message, std::vector<Error> causes) {
  return Error(std::make_shared<TextError>(std::move(message), std::move(causes)));
}

std::vector<Error> Error::Causes() const {
  if (!node_) return {};
  return node_->Causes();
}

bool Error::Is(const Error& target) const {
  if (!target.node_) return !node_;
  if (!node_) return false;
  if (node_ == target.node_) return true;
  if (node_->Matches(*target.node_)) return true;
  for (const Error& c : node_->Causes()) {
    if (c.Is(target)) return true;
  }
  return false;
}

// Example: Join({a, nil, b}) gives the message of a, a newline, the message of b, and keeps a and
// b as its two causes; an empty or all-nil list gives nil.
Error Join(const std::vector<Error>& errs) {
  std::vector<Error> kept;
  std::string msg;
  for (const Error& e : errs) {
    if (!e) continue;
    if (!kept.empty()) msg += '\n';
    msg += e.Message();
    kept.push_back(e);
  }
  if (kept.empty()) return Error();
  return Error::WithCauses(std::move(msg), std::move(kept));
}

}  // namespace base
