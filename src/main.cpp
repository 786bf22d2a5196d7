/*
 * Starts the application and returns its result as exit status.
 */
#include "src/lib.hpp"

int main() { return app_lib::run(); }
