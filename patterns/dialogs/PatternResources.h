#pragma once

// The list icons and page pictures (":/patterns/icons/N.png", ":/patterns/pictures/N.png")
// live in this library's resources, which a static library must register itself: each
// user of them calls this first. Registers them once; later calls do nothing.
void EnsurePatternResources();
