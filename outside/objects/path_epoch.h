#pragma once
// The epoch of the pictures' path texts (TItem::pathTextsEpoch): moved on by whatever changes
// the texts that existing pictures' paths are made of.

void pathTextsChanged();
