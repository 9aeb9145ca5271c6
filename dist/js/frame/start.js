// Start-up of the frame alone; the page's full start-up sequence takes these calls over.
applyBranding();
wireAboutBox();
initExports();
wireHelp();
