// The report body window as assistive technology reads it: a table of the
// listing's rows (see ListingTable), every row whether shown or scrolled
// away, with the row at the top of the window as the current one. The
// interfaces are made only when assistive technology asks for them.
#pragma once

namespace zore::desktop {

class ReportBodyWindow;

// Registers the tables of the report body windows with Qt's accessibility;
// once per application, further calls do nothing.
void InstallListingAccessibility();

// What `body` lists may have changed: when assistive technology reads it,
// its table is read again, and a change is told.
void ListingChanged(ReportBodyWindow& body);

}  // namespace zore::desktop
