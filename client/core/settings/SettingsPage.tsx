import { useState } from "react";
import { TariffSettingsTab } from "../../modules/billing/TariffSettingsTab";
import { AuditLogView } from "../audit/AuditLogView";
import { PageHeader } from "../ui/Card";
import { Tabs } from "../ui/Tabs";
import { RoleMatrix } from "./RoleMatrix";

const TABS = [
  { id: "audit", label: "Audit Logs / অডিট লগ" },
  { id: "roles", label: "Role Matrix / রোল ম্যাট্রিক্স" },
  { id: "tariffs", label: "টেস্ট ফি ও সার্ভিস ট্যারিফ" },
];

function initialTab(): string {
  const tab = new URLSearchParams(window.location.search).get("tab");
  return TABS.some((t) => t.id === tab) ? tab! : "audit";
}

export default function SettingsPage() {
  const [tab, setTab] = useState(initialTab);
  const choose = (id: string) => {
    setTab(id);
    const url = new URL(window.location.href);
    url.searchParams.set("tab", id);
    window.history.replaceState(window.history.state, "", url.pathname + url.search);
  };
  return (
    <div>
      <PageHeader
        title="Settings & Audit Logs"
        subtitle="সেটিংস ও অডিট লগ"
        actions={
          <a className="vh-btn vh-btn-secondary vh-btn-sm" href="/app/settings/security">
            Account Security
          </a>
        }
      />
      <Tabs tabs={TABS} active={tab} onChange={choose} ariaLabel="Settings sections" />
      <div role="tabpanel" aria-labelledby={`tab-${tab}`}>
        {tab === "audit" ? <AuditLogView /> : tab === "roles" ? <RoleMatrix /> : <TariffSettingsTab />}
      </div>
    </div>
  );
}
