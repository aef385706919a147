#pragma once
// What the outside library exports: the objects, views, printers and meters of the public
// headers, and the platform services the album library and the program call. Everything else
// in it, test hooks included, is hidden.

#define OUTSIDE_API __attribute__((visibility("default")))
