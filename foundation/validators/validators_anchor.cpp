// Keeps the validators' object library non-empty while its folder fills.
namespace vorn::validators {
int objectLibraryAnchor() { return 0; }
}  // namespace vorn::validators
