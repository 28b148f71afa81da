// This subsystem's library exists before its sources so the build layout is complete.
