#include <cstdio>
#include <ctime>
#include <string>

#include "base/concurrent_map.h"
#include "base/format.h"
#include "tovrak-plugins/internal/fontstore/fontstore.h"

namespace tovrak_plugins::fontstore {

namespace {

// The build tag under which products would carry their own font files.
constexpr const char* fontsTag = "tovrak_fonts";

// One line on standard error with the local date and time in front, written
// in one call so that lines of concurrent writers do not interleave.
void logLine(const std::string& message) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
  const std::string line = stamp + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Fallback(std::string_view product) {
  // The product names already warned about; never freed.
  static auto* warned = new base::ConcurrentMap<std::string, bool>;
  if (warned->LoadOrStore(std::string(product), true).loaded) return;
  logLine(base::Sprintf("%s: built without the %s tag; captions use the Liberation Sans fallback (see FONTS.md)",
                        product, fontsTag));
}

}  // namespace tovrak_plugins::fontstore
