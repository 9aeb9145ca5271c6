// Start-up of the frame alone; the page's full start-up sequence takes these two calls over.
applyBranding();
wireAboutBox();
