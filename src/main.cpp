/*
 * Passes the command line to app_main and returns its result as the exit status.
 */
#include "platform/gtk/app.hpp"

int main(int argc, char** argv) { return zm::app_main(argc, argv); }
