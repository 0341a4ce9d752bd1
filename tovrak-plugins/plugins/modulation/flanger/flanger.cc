#include "tovrak-plugins/plugins/modulation/flanger/flanger.h"

namespace tovrak_plugins::flanger {

// Each call builds a separate processor of this class's edition.
std::shared_ptr<tovrak::plugin::Processor> flanger::CreateProcessor() { return newProcessor(kind); }

tovrak::plugin::Info flanger::GetInfo() { return {id, name, "1.0.0", vendorName, "Fx|Modulation"}; }

product::Product Product() {
  // The prefix joins each textual ID; changing it changes every class ID hosts stored.
  const std::string prefix = std::string(vendorPrefix) + ".";
  return {
      productName,
      {vendorName, "", ""},
      {
          std::make_shared<flanger>(prefix + "flanger", "Flanger", modern),
          std::make_shared<flanger>(prefix + "flanger-2010", "Flanger (2010)", classic),
          std::make_shared<flanger>(prefix + "flanger-headless", "Flanger (Headless)", headless),
      },
  };
}

}  // namespace tovrak_plugins::flanger
