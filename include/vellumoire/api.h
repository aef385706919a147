#pragma once
// What the album library exports. Everything else in it is hidden.

#if defined(ALBUM_BUILDING_LIBRARY) || defined(ALBUM_STATIC_FOR_TESTS)
#define ALBUM_API __attribute__((visibility("default")))
#else
#define ALBUM_API
#endif
