import { useCallback, useEffect, useMemo, useState } from "react";
import { Alert, Spinner, TextField, useToast } from "../ui";
import { cellState, getRolePermissions, isEditable, matchingKeys, moduleOf, updateRolePermission, type CellState, type RoleMatrixData } from "./role-matrix";

const MARK: Record<CellState, string> = { super: "★", administrator: "✓", default: "✓", granted: "", none: "" };
const TITLE: Record<CellState, string> = {
  super: "Super administrator: every permission",
  administrator: "Hospital administrator: every permission but role management",
  default: "Built-in default of this role",
  granted: "Granted in this hospital",
  none: "Not granted",
};

// The role matrix of the settings page: every canonical role against every permission key.
// Holders of "settings.manage_roles" grant and revoke keys for this hospital; everyone else reads.
export function RoleMatrix() {
  const [data, setData] = useState<RoleMatrixData | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [filter, setFilter] = useState("");
  const [busy, setBusy] = useState<string | null>(null);
  const { toast, showToast } = useToast();

  const load = useCallback(async () => {
    setError(null);
    const r = await getRolePermissions();
    if (r.success) setData(r.data);
    else setError(r.error || "Failed to load role permissions");
  }, []);
  useEffect(() => {
    void load();
  }, [load]);

  const keys = useMemo(() => (data ? matchingKeys([...data.permissions, ...data.extraPermissions], filter) : []), [data, filter]);
  const modules = [...new Set(keys.map(moduleOf))];

  const toggle = async (roleId: string, roleName: string, key: string, grant: boolean) => {
    const cell = `${roleId}:${key}`;
    if (busy) return;
    setBusy(cell);
    try {
      const r = await updateRolePermission(roleId, key, grant);
      if (!r.success) {
        showToast(r.error || "Failed to update role permission", "error");
        return;
      }
      setData((d) => (d ? { ...d, roles: d.roles.map((x) => (x.id === roleId ? { ...x, grantedKeys: r.data.grantedKeys } : x)) } : d));
      showToast(`${grant ? "Granted" : "Revoked"} ${key} ${grant ? "to" : "from"} ${roleName.replace(/_/g, " ")}. Signed-in staff get it within 30 seconds.`);
    } finally {
      setBusy(null);
    }
  };

  if (error) return <Alert>{error}</Alert>;
  if (!data) return <Spinner label="Loading role permissions..." />;
  return (
    <section className="vh-stack" aria-labelledby="matrix-heading">
      <h2 id="matrix-heading" style={{ fontSize: "1.1rem" }}>
        Role Permission Matrix / রোল পারমিশন ম্যাট্রিক্স
      </h2>
      <p className="vh-muted">
        {data.canManage
          ? "Tick a box to grant a permission to a role in this hospital, untick it to revoke the grant. ✓ marks the built-in defaults, which stay."
          : "Read-only: changing grants needs the settings.manage_roles permission. ✓ marks the built-in defaults; ticked boxes are this hospital's grants."}
      </p>
      <TextField label="Filter permission keys" type="search" placeholder="e.g. billing or lab.verify" value={filter} onChange={(e) => setFilter(e.target.value)} />
      <div className="vh-table-wrap" style={{ maxHeight: "65vh" }}>
        <table className="vh-table vh-matrix">
          <thead>
            <tr>
              <th scope="col">Permission key</th>
              {data.roles.map((role) => (
                <th key={role.id} scope="col" style={{ textAlign: "center" }} title={role.description}>
                  {role.name.replace(/_/g, " ")}
                </th>
              ))}
            </tr>
          </thead>
          {modules.map((module) => (
            <tbody key={module}>
              {keys
                .filter((k) => moduleOf(k) === module)
                .map((key) => (
                  <tr key={key}>
                    <td className="vh-mono">{key}</td>
                    {data.roles.map((role) => {
                      const state = cellState(role.name, key, role.grantedKeys);
                      if (!isEditable(state)) {
                        return (
                          <td key={role.id} title={TITLE[state]} aria-label={`${role.name} ${key}: ${TITLE[state]}`}>
                            <span className="vh-tone-success">{MARK[state]}</span>
                          </td>
                        );
                      }
                      return (
                        <td key={role.id} title={TITLE[state]}>
                          <input
                            type="checkbox"
                            aria-label={`${role.name} ${key}`}
                            checked={state === "granted"}
                            disabled={!data.canManage || busy !== null}
                            onChange={(e) => void toggle(role.id, role.name, key, e.target.checked)}
                          />
                        </td>
                      );
                    })}
                  </tr>
                ))}
            </tbody>
          ))}
        </table>
      </div>
      {toast}
    </section>
  );
}
