// Lists a module bundle's plug-in classes as a host first sees them: loads the
// library, enters it, takes its factory and prints the vendor, each class and
// the time from the load to the factory's answer.
//
//   list_classes BUNDLE [NAME ...]
//
// Exits 0 when the factory answers and every NAME is among the classes, 1
// otherwise (the reason on standard error).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/host.h"

namespace host = tests::host;
namespace abi = tovrak::abi;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUNDLE [NAME ...]\n", argv[0]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const host::OpenedBundle bundle = host::OpenBundle(argv[1]);
  const host::Ref<abi::IPluginFactory>& factory = bundle.factory;
  if (!factory) return 1;
  abi::PFactoryInfo info{};
  if (factory.vtbl()->getFactoryInfo(factory.get(), &info) != 0) {
    std::fprintf(stderr, "getFactoryInfo failed\n");
    return 1;
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("load to factory: %.2f ms\n", elapsed.count());
  std::printf("vendor: %s\n", info.vendor);
  std::vector<std::string> names;
  const int32_t count = factory.vtbl()->countClasses(factory.get());
  for (int32_t i = 0; i < count; ++i) {
    abi::PClassInfo c{};
    if (factory.vtbl()->getClassInfo(factory.get(), i, &c) != 0) {
      std::fprintf(stderr, "getClassInfo(%d) failed\n", i);
      return 1;
    }
    std::printf("class %d: %s (%s)\n", i, c.name, c.category);
    names.emplace_back(c.name);
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    bool found = false;
    for (const std::string& n : names) found = found || n == argv[i];
    if (!found) {
      std::fprintf(stderr, "no class named \"%s\"\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
