#pragma once
#include <string_view>

// Writes the bytes of the embedded resource "#<resourceId>" of resourceType to path. A file at
// path that cannot be deleted is first moved aside to path followed by ".<tick count>.tmp"; when
// that fails too, nothing is written. Up to 5 attempts, 20 ms apart, to create the file anew and
// write the whole resource. True when the file holds the resource.
bool ExtractResourceToFile(int resourceId, std::u16string_view resourceType, std::u16string_view path);
