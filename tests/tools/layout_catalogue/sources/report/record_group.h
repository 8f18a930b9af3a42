#pragma once

// A header of a record group: "(1X,'in a comment')" is not collected.
inline constexpr LayoutString kTitle = "(/,5X,'Titel',/)";
inline constexpr LayoutString kRun =
    "(5X,'a run of literals, ',"  // with a comment between
    /* and another */ "F7.3,' m')";
inline constexpr char kQuote = '"';
inline constexpr LayoutString kAfterQuote = "(1X,'after a quote character')";
inline constexpr int kThousand = 1'000;
inline constexpr LayoutString kAfterSeparator = "(1X,'after a digit separator')";
