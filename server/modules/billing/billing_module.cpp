/*
 * Registers the billing module by calling each billing registration in turn; the invoice patient
 * section and the dossier invoices attach to the patient record and take no registry.
 */
#include "modules/billing/billing_module.hpp"

#include "modules/billing/billing_actions.hpp"

namespace vhms::billing {

void register_billing_actions(ActionRegistry& registry) {
    register_tariff_actions(registry);
    register_invoice_actions(registry);
    register_cashier_authorization_actions(registry);
    register_payment_actions(registry);
    register_invoice_patient_section();
    register_dossier_invoices();
    register_episode_actions(registry);
}

}  // namespace vhms::billing
