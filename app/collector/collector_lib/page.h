// The collector's page for play-testers: counts per event type, filters by type and
// installation, each event's value as readable JSON, new events added live without moving what
// the reader is looking at, laid out for a phone as well as a desk.
//
//   GET /                   the page (a plain self-refreshing list when scripts are off)
//   GET /page.js, /page.css its script and style
//   GET /api/page/summary   ?installation_id=  counts per type and installation, pings
//   GET /api/page/events    ?after=ID&type=&installation_id=&limit=  events after ID (0: the newest)
#pragma once

namespace httplib {
class Server;
}

namespace collector {

class Store;

void AddPageRoutes(httplib::Server& server, Store& store);

/// The page's script and style (page_script.cpp, page_style.cpp).
extern const char* const kPageScript;
extern const char* const kPageStyle;

}  // namespace collector
