// The collector page's style: one column of cards that fits a phone, wider cards on a desk.
#include "app/collector/collector_lib/page.h"

namespace collector {

// The sheet is a raw string that ends at the closing CSS delimiter, so quotes and brackets inside
// need no escaping. The media queries stand last because their selectors weigh the same as the
// base rules and win by order alone: at 720px the body goes from 14px to 15px. Their ranges meet
// at 719 and 720, so at whole-pixel widths exactly one applies. Scroll anchoring is off, so the
// browser does not shift the scroll position when content above changes. Long event text wraps
// anywhere in pre, which together with min-width 0 keeps a card from growing wider than its
// column.
const char* const kPageStyle = R"CSS(
:root { color-scheme: light; --line: #d7dbe0; --muted: #5b6470; --accent: #1f6feb; }
* { box-sizing: border-box; }
html, body { overflow-anchor: none; }
body { margin: 0; font: 14px/1.4 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: #1b1f24; background: #f4f6f8; }
header { position: sticky; top: 0; z-index: 1; background: #fff; border-bottom: 1px solid var(--line); padding: 8px 12px; }
.bar { display: flex; flex-wrap: wrap; align-items: baseline; gap: 4px 12px; }
h1 { font-size: 18px; margin: 0; }
#status { color: var(--muted); font-size: 12px; }
#status.down { color: #b42318; }
#counts { display: flex; flex-wrap: wrap; gap: 6px; margin: 8px 0 6px; }
.chip { display: inline-flex; gap: 6px; align-items: center; border: 1px solid var(--line); border-radius: 999px;
        background: #fff; padding: 4px 10px; font: inherit; font-size: 13px; cursor: pointer; min-height: 32px; }
.chip.active { background: var(--accent); border-color: var(--accent); color: #fff; }
.chip-count { font-variant-numeric: tabular-nums; font-weight: 600; }
.filters { display: flex; flex-wrap: wrap; gap: 6px 16px; align-items: center; color: var(--muted); font-size: 13px; }
select { font: inherit; max-width: 100%; min-height: 32px; }
main { padding: 10px 12px 40px; max-width: 960px; margin: 0 auto; }
#events { display: flex; flex-direction: column; gap: 8px; }
.ev { background: #fff; border: 1px solid var(--line); border-radius: 8px; padding: 8px 10px; min-width: 0; }
.ev-head { display: flex; flex-wrap: wrap; gap: 4px 10px; align-items: center; font-size: 13px; }
.ev-id, .ev-time { color: var(--muted); font-variant-numeric: tabular-nums; }
.ev-type, .ev-inst { border: 0; background: none; padding: 2px 0; font: inherit; cursor: pointer; text-align: left; }
.ev-type { font-weight: 600; color: var(--accent); }
.ev-inst { color: var(--muted); font-family: ui-monospace, monospace; }
pre { margin: 6px 0 0; padding: 6px 8px; background: #f6f8fa; border-radius: 6px; font: 12px/1.45 ui-monospace, "DejaVu Sans Mono", monospace;
      white-space: pre-wrap; overflow-wrap: anywhere; }
details summary { cursor: pointer; color: var(--muted); font-size: 12px; margin-top: 4px; }
#empty { color: var(--muted); }
table { border-collapse: collapse; width: 100%; }
td, th { border: 1px solid var(--line); padding: 2px 6px; text-align: left; font-size: 13px; vertical-align: top; }
code { white-space: pre-wrap; word-break: break-all; }
/* On a phone the counts stay one row that scrolls sideways, so the sticky header stays short. */
@media (max-width: 719px) { #counts { flex-wrap: nowrap; overflow-x: auto; scrollbar-width: thin; } .chip { flex: none; } }
@media (min-width: 720px) { body { font-size: 15px; } .ev { padding: 10px 14px; } }
)CSS";

}  // namespace collector
