#pragma once

// Once, before the window holds any text: every block of memory of 4 MiB or
// more (a file's bytes, a copy of a pane's text) is mapped apart from the heap
// and goes back to the system as soon as it is freed. The C library would
// otherwise raise that bound after the first such block is freed and put the
// next ones in the heap, among the documents' small blocks, which keep its
// pages from ever being given back: a 16 MB pair held tens of MiB more.
void KeepLargeBlocksApart();
