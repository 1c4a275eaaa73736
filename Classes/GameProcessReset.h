// The whole process back to its start, between tests and between a tool's runs.
#pragma once

// In order: the engine torn down (its scenes freed), the battle singleton emptied, the save
// closed, the battle outcome observer dropped, the key hints hidden, the save notices still
// waiting dropped, and the engine's process-wide state reset.
void ResetGameProcess();
