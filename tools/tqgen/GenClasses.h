#pragma once
// The trace classes of the generated samples: the same in the trace files and
// in the imported texts, so that one filter on a class finds it in both.

inline constexpr const char* CLASSES[] = {"NET", "DB", "GUI", "SYS", "TABLE", "READER"};
