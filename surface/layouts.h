// The fixed layouts: the full keyboard, the compact letters and symbols pages,
// and the panel keys appended behind them in every build.
#pragma once

void buildKeyTable();
void buildPanelKeys();
