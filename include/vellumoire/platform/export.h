#pragma once
// What the outside library exports: the objects, views, printers and meters of the public
// headers, and the platform services the album library and the program call. Everything else
// in it, test hooks included, is hidden. A function or class of the outside that the album
// library or the program calls is marked OUTSIDE_API where it is declared.

#define OUTSIDE_API __attribute__((visibility("default")))
