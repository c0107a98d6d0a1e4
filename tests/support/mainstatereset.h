#pragma once

// The shared application state back to what a new run starts with, so that
// each test or benchmark run begins as the program does.
void resetMainState();
