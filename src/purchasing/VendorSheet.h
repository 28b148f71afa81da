#pragma once

namespace stockora {

class PrintSurface;
struct AppConfig;
struct TaxConfig;
struct VendorRow;

// The printed vendor sheet: text lines on the current printer of surface, from the vendor's
// fields as the window shows them, with the configured tax names and the business's company
// lines at the foot. The job is ended (handed to the spooler) before it returns.
void printVendorSheet(PrintSurface &surface, const VendorRow &vendor, const AppConfig &config,
                      const TaxConfig &taxes);

} // namespace stockora
