#pragma once
// Windows: the product's key in the user's own registry, where a program started by the test reads
// it (a registry redirected inside the test's process does not reach its children). It is made here
// and deleted at the end; when it exists already it is someone else's, and it is left alone. Tests
// that use it hold the product key's resource lock, and so run one at a time.
namespace testsupport {

class ProductKeyOfTheTest {
 public:
  ProductKeyOfTheTest();
  ~ProductKeyOfTheTest();
  ProductKeyOfTheTest(const ProductKeyOfTheTest&) = delete;
  ProductKeyOfTheTest& operator=(const ProductKeyOfTheTest&) = delete;

  // False when the key was there before the test, or could not be made.
  bool ours() const { return ours_; }

 private:
  bool ours_ = false;
  // The vendor's key above it was made with it, and goes with it when nothing else is in it.
  bool vendorKeyMadeHere_ = false;
};

}  // namespace testsupport
