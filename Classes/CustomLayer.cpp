/*
 * Switches on back-key delivery for screen layers and answers it with an empty handler.
 */
#include "Classes/CustomLayer.h"

CustomLayer::CustomLayer() { setKeypadEnabled(true); }

CustomLayer::~CustomLayer() = default;

void CustomLayer::keyBackClicked() {}
