/*
 * Registers a product's plug-in classes with the framework, publishing its factory information
 * first when any of the three texts is set, and wraps a registration error with the product's
 * name.
 */
#include "tovrak-plugins/internal/product/product.h"

#include "base/format.h"

namespace tovrak_plugins::product {

base::Error Product::Register() const {
  if (Classes.empty()) return {};
  if (!Factory.Vendor.empty() || !Factory.URL.empty() || !Factory.Email.empty()) {
    tovrak::plugin::SetFactoryInfo(Factory);
  }
  if (base::Error err = tovrak::plugin::RegisterClasses(Classes)) return base::Errorf("%s: %w", Name, err);
  return {};
}

void Product::MustRegister() const {
  // The base::Error itself is thrown, not an exception wrapping it.
  if (base::Error err = Register()) throw err;
}

}  // namespace tovrak_plugins::product
