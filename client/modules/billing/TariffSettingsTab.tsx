import { useState } from "react";
import { Tabs } from "../../core/ui";
import { TestTariffManager } from "../diagnostics/TestTariffManager";
import { HospitalServiceTariffManager } from "./HospitalServiceTariffManager";

const SUB_TABS = [
  { id: "services", label: "Hospital Services Tariff (OPD / IPD / ICU / OT)" },
  { id: "tests", label: "Diagnostic Pathology & Lab Tests" },
];

// The settings page's price lists: hospital services first, then the test fee schedule.
export function TariffSettingsTab() {
  const [tab, setTab] = useState("services");
  return (
    <div className="vh-stack">
      <Tabs tabs={SUB_TABS} active={tab} onChange={setTab} ariaLabel="Tariff catalogues" />
      <div role="tabpanel" aria-labelledby={`tab-${tab}`}>
        {tab === "services" ? <HospitalServiceTariffManager /> : <TestTariffManager />}
      </div>
    </div>
  );
}
