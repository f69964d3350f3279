import { useEffect, useState, type ComponentType } from "react";
import { createPortal } from "react-dom";
import { Button, Icon, Tabs } from "../../core/ui";
import type { DischargeFolderData } from "./discharge-folder-data";
import { CertificatePage, SummaryPage } from "./FolderCertificatePages";
import { AdvicePage, TreatmentPage } from "./FolderCarePages";
import "./discharge-folder.css";

type PageView = ComponentType<{ folder: DischargeFolderData }>;

const PAGES: { id: string; label: string; page: PageView }[] = [
  { id: "certificate", label: "Page 1: Discharge Certificate", page: CertificatePage },
  { id: "summary", label: "Page 2: Summary & OT", page: SummaryPage },
  { id: "treatment", label: "Page 3: Rx Treatment", page: TreatmentPage },
  { id: "advice", label: "Page 4: উপদেশ ও সেবা সমূহ", page: AdvicePage },
];
const ALL = "all";
const TABS = [{ id: ALL, label: "4-Part Folder (All 4 Pages)" }, ...PAGES.map(({ id, label }) => ({ id, label }))];

// While the folder is open, print shows only its chosen pages, never the console behind it.
const OPEN_CLASS = "dcf-open";

export function DischargeFolder({ folder, onClose }: { folder: DischargeFolderData; onClose: () => void }) {
  const [tab, setTab] = useState(ALL);

  useEffect(() => {
    document.body.classList.add(OPEN_CLASS);
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && onClose();
    document.addEventListener("keydown", onKey);
    return () => {
      document.body.classList.remove(OPEN_CLASS);
      document.removeEventListener("keydown", onKey);
    };
  }, [onClose]);

  const shown = tab === ALL ? PAGES : PAGES.filter((p) => p.id === tab);
  return createPortal(
    <div className="dcf-overlay" role="dialog" aria-modal="true" aria-label="Discharge Certificate Folder">
      <header className="dcf-overlay-head vh-no-print">
        <h2>
          <span>VELMORA HOSPITAL AND DIAGNOSTIC</span> 4-Part Discharge Certificate Folder — {folder.admissionNumber}
        </h2>
        <Button onClick={() => window.print()}>Print 4-Part Folder (4 Pages)</Button>
        <button type="button" className="vh-icon-btn" title="Close Certificate" aria-label="Close Certificate" onClick={onClose}>
          <Icon name="close" />
        </button>
      </header>
      <div className="dcf-tabrow vh-no-print">
        <Tabs tabs={TABS} active={tab} onChange={setTab} ariaLabel="Folder pages" />
        <Button variant="secondary" size="sm" onClick={() => window.print()}>
          Print 4-Part Folder
        </Button>
      </div>
      <div className="dcf-pages">
        {shown.map(({ id, page: Page }) => (
          <Page key={id} folder={folder} />
        ))}
      </div>
    </div>,
    document.body,
  );
}
