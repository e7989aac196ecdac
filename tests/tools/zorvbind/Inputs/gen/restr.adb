with System.Restrictions;

procedure Restr is
begin
   null;
end Restr;
