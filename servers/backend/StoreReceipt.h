#pragma once
// The store's signed receipts, read with the store's key (a back-end setting).
#include "sdk/store/StoreReceipt.h"

namespace servers::backend {

using sdk::store::ReadStoreReceipt;
using sdk::store::SignStoreReceipt;
using sdk::store::StoreReceipt;

}  // namespace servers::backend
