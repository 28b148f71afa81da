// This subsystem arrives with its own work; the library exists so the build layout is complete.
