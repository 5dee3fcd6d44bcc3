/*
 * Logs an error at start when the path table is empty.
 */
#include "avatars/UnicomLineManager.h"

#include "platform/Log.h"

void UnicomLineManager::Start() {
    if (m_Data.empty()) engine::Log::Error("没有路径数据");
}
