// Included by the generated payload tables; PayloadOps lives with Expression.
#pragma once
#include "ast/expression.h"
#include "ast/interchange_sink.h"
