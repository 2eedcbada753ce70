/*
 * Opens or creates the product's key, returning the object even on failure.
 */
#include "app/product_key.h"

RegistryKey OpenProductKey() {
  RegistryKey key;
  key.OpenKey(kProductKeyPath, true);
  return key;
}
